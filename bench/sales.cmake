# Sales benchmarks: the checkout of a 1,000-line cart beside appending the
# same ledger records with the store alone, and the cart totals.
if(TARGET qor_app AND TARGET qortool)
  add_executable(bench_sales sales_bench.cpp qt_bench_main.cpp)
  target_link_libraries(bench_sales PRIVATE qor_bench_tables qor_app qor_sales_windows benchmark::benchmark)
  target_compile_definitions(bench_sales PRIVATE QORTOOL="$<TARGET_FILE:qortool>")
  add_dependencies(bench_sales qortool)
  add_test(NAME bench_sales COMMAND bench_sales --benchmark_counters_tabular=true)
  set_tests_properties(bench_sales PROPERTIES LABELS bench TIMEOUT 3600 ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endif()
