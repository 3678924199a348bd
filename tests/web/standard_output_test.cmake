# Runs web_model_frame with "-" for its output in an empty folder: the frame, a
# P6 picture of the form at factor 1, comes on standard output, and the folder
# stays empty.
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
execute_process(COMMAND "${TOOL}" 1 - 250
  WORKING_DIRECTORY "${FOLDER}"
  OUTPUT_VARIABLE frame
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "web_model_frame 1 - 250 failed: ${status}")
endif()
string(SUBSTRING "${frame}" 0 15 head)
if(NOT head STREQUAL "P6\n688 446\n255\n")
  message(FATAL_ERROR "standard output does not start with a 688 x 446 P6 frame: '${head}'")
endif()
file(GLOB left "${FOLDER}/*")
if(left)
  message(FATAL_ERROR "web_model_frame left files in its folder: ${left}")
endif()
