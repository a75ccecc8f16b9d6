# What the product's programs share: the version they report (the project's version, given
# once, in the top-level CMakeLists.txt) and an installed program that finds the product's
# shared libraries from its own place, whatever the prefix.
add_library(orx_version INTERFACE)
target_compile_definitions(orx_version INTERFACE ORX_VERSION="${PROJECT_VERSION}")

# orx_install_program(<target> <component>): installs the program into the prefix's bin
# directory with the RUNPATH $ORIGIN/../<libdir>.
function(orx_install_program target component)
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
endfunction()
