# cmake -DIN=file.gz -DOUT=file -P gunzip.cmake: unpacks one gzip file with the system's gzip.
execute_process(COMMAND gzip -dc ${IN} OUTPUT_FILE ${OUT} RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "gzip could not unpack ${IN}")
endif()
