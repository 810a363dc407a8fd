# The PCF writer builds test fonts in any layout. The tests and the benchmark's
# font writer both use it; whichever of them is configured first defines it.
include_guard(GLOBAL)
add_library(pcf_writer STATIC ${CMAKE_CURRENT_LIST_DIR}/pcf_writer.cpp)
target_include_directories(pcf_writer PUBLIC ${CMAKE_CURRENT_LIST_DIR})
