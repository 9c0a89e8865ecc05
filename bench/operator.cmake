# Every operator action's CPU time, on the sample folder and on a shop's
# folder after ten years, made once by qor_shop_folder and kept in the bench
# build folder (bench/operator_actions.py).
add_executable(qor_shop_folder shop_folder.cpp)
add_executable(qor_column_read column_read.cpp)
if(TARGET qor AND TARGET qortool)
  add_test(NAME bench_operator_actions
           COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/operator_actions.py
                   --qor $<TARGET_FILE:qor> --qortool $<TARGET_FILE:qortool>
                   --generator $<TARGET_FILE:qor_shop_folder> --column-read $<TARGET_FILE:qor_column_read>
                   --cache ${CMAKE_CURRENT_BINARY_DIR}/operator-folders)
  set_tests_properties(bench_operator_actions PROPERTIES LABELS bench TIMEOUT 3600)
endif()
