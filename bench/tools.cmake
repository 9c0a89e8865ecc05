# qortool benchmarks: its dump against dbview's on the same ledger, and the
# cost of the store's durability point per operator action.
if(TARGET qortool)
  add_executable(bench_tools tools_bench.cpp)
  target_link_libraries(bench_tools PRIVATE qor_bench_tables qor_store benchmark::benchmark)
  target_compile_definitions(bench_tools PRIVATE QORTOOL="$<TARGET_FILE:qortool>")
  add_dependencies(bench_tools qortool)
  add_test(NAME bench_tools COMMAND bench_tools --benchmark_counters_tabular=true)
  set_tests_properties(bench_tools PROPERTIES LABELS bench TIMEOUT 3600)
endif()
