# The Python binding is built for one interpreter and its tests run with that interpreter's
# pytest.

# Sets result to TRUE when interpreter can import pytest.
function(orx_python_has_pytest interpreter result)
  execute_process(COMMAND "${interpreter}" -c "import pytest"
    RESULT_VARIABLE failed OUTPUT_QUIET ERROR_QUIET)
  if(failed)
    set(${result} FALSE PARENT_SCOPE)
  else()
    set(${result} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Unless Python3_EXECUTABLE is given, chooses the first python3 on PATH that can import pytest,
# then the system's /usr/bin/python3: the first python3 on PATH may be a private interpreter
# without pytest. When none has pytest, FindPython3 chooses as usual and tests/python skips the
# Python tests with a message.
function(orx_choose_python_interpreter)
  if(DEFINED Python3_EXECUTABLE)
    return()
  endif()
  string(REPLACE ":" ";" pathDirs "$ENV{PATH}")
  foreach(dir IN LISTS pathDirs ITEMS /usr/bin)
    if(dir STREQUAL "" OR NOT EXISTS "${dir}/python3")
      continue()
    endif()
    orx_python_has_pytest("${dir}/python3" found)
    if(found)
      message(STATUS "Python interpreter with pytest: ${dir}/python3")
      set(Python3_EXECUTABLE "${dir}/python3" CACHE FILEPATH
        "Interpreter the Python binding is built for and tested with")
      return()
    endif()
  endforeach()
endfunction()
