# Reports over a 1M-line ledger and a 1M-appointment book, beside the raw
# read of the same files.
if(TARGET qor_app AND TARGET qortool)
  add_executable(bench_reports reports_bench.cpp qt_bench_main.cpp)
  target_link_libraries(bench_reports PRIVATE qor_bench_tables qor_app benchmark::benchmark)
  target_compile_definitions(bench_reports PRIVATE QORTOOL="$<TARGET_FILE:qortool>")
  add_dependencies(bench_reports qortool)
  add_test(NAME bench_reports COMMAND bench_reports --benchmark_counters_tabular=true)
  set_tests_properties(bench_reports PROPERTIES LABELS bench TIMEOUT 3600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
