vgalab_add_bench(colony_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/colony_bench.cpp LIBS colonysim_lib colonysim_probe)
