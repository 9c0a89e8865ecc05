# Application-shell benchmarks: start-up to an idle main window, and opening
# a window with a browse grid, over generated appointments tables.
if(TARGET qor_app AND TARGET qortool)
  add_executable(bench_app app_bench.cpp qt_bench_main.cpp)
  target_link_libraries(bench_app PRIVATE qor_bench_tables qor_app benchmark::benchmark)
  target_compile_definitions(bench_app PRIVATE QORTOOL="$<TARGET_FILE:qortool>")
  add_dependencies(bench_app qortool)
  add_test(NAME bench_app COMMAND bench_app --benchmark_counters_tabular=true)
  set_tests_properties(bench_app PROPERTIES LABELS bench TIMEOUT 3600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
