# Writes velmora-cli's manual page (compressed, as Debian installs manual pages) and its bash
# completion script from the program itself.
# cmake -DTOOL=velmora-cli -DMAN=out.1.gz -DCOMPLETION=out.bash-completion -P this-file
get_filename_component(dir ${MAN} DIRECTORY)
string(REGEX REPLACE "\\.gz$" "" page ${MAN})
execute_process(COMMAND ${TOOL} man-page OUTPUT_FILE ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} man-page failed: ${status}")
endif()
# -n: no name or time stamp inside, so the same page gives the same bytes.
execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip of ${page} failed: ${status}")
endif()
execute_process(COMMAND ${TOOL} completion bash OUTPUT_FILE ${COMPLETION} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TOOL} completion bash failed: ${status}")
endif()
