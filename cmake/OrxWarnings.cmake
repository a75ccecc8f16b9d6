# Warning flags are set per target so that nothing leaks to consumers of the installed package.
function(orx_set_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(ORX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
