vgalab_add_bench(sort_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/sort_bench.cpp LIBS sortbench_lib)
