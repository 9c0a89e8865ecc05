// Writes dBASE III tables of the savecart and appointments layouts with a
// given number of records, straight as bytes, so the benchmarks measure the
// store reading and writing them and not a generator going through it.
//
// The data is deterministic for a given seed: customer names drawn from a
// few hundred first/last-name pairs, ledger lines spread over 2015 to 2024.
#pragma once

#include <cstdint>
#include <filesystem>

namespace qor::bench {

// appointments: CUSTOMER C30, DATE C10, TIME C10, COMPLETED C1
void writeAppointments(const std::filesystem::path& file, std::int64_t records, unsigned seed = 1);
// savecart: TRANSNAME C30, ITEM C30, COST N10.2, QUANTITY N8.2, TRANSACTIO D8, STOCAT C10
void writeSavecart(const std::filesystem::path& file, std::int64_t records, unsigned seed = 1);

}  // namespace qor::bench
