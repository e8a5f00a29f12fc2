# Long console input through a whole program: a script beside the benchmark programs.
configure_file(${CMAKE_CURRENT_LIST_DIR}/long_input.py ${CMAKE_BINARY_DIR}/bench/long_input COPYONLY)
