# Whole-process figures (start-up, peak RSS, recording, GIF size, wake-ups):
# a script beside the benchmark programs, and the hello world it measures
# start-up against, in a folder of its own so that it is not run as a benchmark.
add_executable(hello_baseline ${CMAKE_CURRENT_LIST_DIR}/hello.cpp)
add_executable(measure_process ${CMAKE_CURRENT_LIST_DIR}/measure.cpp)
set_target_properties(hello_baseline PROPERTIES OUTPUT_NAME hello RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/baseline)
set_target_properties(measure_process PROPERTIES OUTPUT_NAME measure RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/baseline)
configure_file(${CMAKE_CURRENT_LIST_DIR}/process_figures.py ${CMAKE_BINARY_DIR}/bench/process_figures COPYONLY)
