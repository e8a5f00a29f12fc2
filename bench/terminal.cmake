vgalab_add_bench(terminal_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/terminal_bench.cpp LIBS GIF::GIF)
target_compile_definitions(terminal_bench PRIVATE VGALAB_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
