# vgalab_web_program(NAME): links one of the nine programs as NAME.js + NAME.wasm
# into the site folder, for the page NAME.html to load.
#
# Asyncify lets the program hand control back to the browser from deep inside
# a pause, a key wait or a busy loop, and carry on where it was. The page
# (web/page.js) sets up Module before this script runs; bridge.js, inside the
# module, wires the console, the settings and the files to it.
set(VGALAB_SITE_DIR ${CMAKE_BINARY_DIR}/site)

function(vgalab_web_program name)
  set(bridge ${PROJECT_SOURCE_DIR}/web/bridge.js)
  set_target_properties(${name} PROPERTIES
    SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY ${VGALAB_SITE_DIR}
    LINK_DEPENDS ${bridge})
  target_link_options(${name} PRIVATE
    -sASYNCIFY=1
    -sASYNCIFY_STACK_SIZE=65536
    -sEXIT_RUNTIME=1
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sSTACK_OVERFLOW_CHECK=0
    "SHELL:--pre-js ${bridge}")
endfunction()
