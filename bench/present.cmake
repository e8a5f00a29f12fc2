vgalab_add_bench(present_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/present_bench.cpp)
