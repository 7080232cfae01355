#pragma once

// The engine benchmarks' two kinds of data file, made once in $VELK_BENCH_DIR (default
// /tmp/velk-bench) and recognised afterwards by their stamps (bench/support/BenchData.h):
//
// - people-N.dbf: ID N(8), NAME C(30), CITY C(20), BORN D, BALANCE N(12,2), ACTIVE L, NOTES M,
//   record i (from 0) named "<surname> i", with a memo in one record of 100; compare_peers.py
//   reads the very same file; people-memo5-N.dbf has a memo in one record of 5;
// - tagged-N.dbf: the same fields without NOTES, names scrambled against the record order (so a
//   sort has work to do and a walk in tag order visits records out of order), with a production
//   index of five tags: NAME; CITY + NAME; BORN; BALANCE descending; ID FOR ACTIVE.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchData.h"
#include "ostrad/Cursor.h"
#include "ostrad/Table.h"
#include "ostrad/index/CompoundIndex.h"

namespace velk::bench {

extern const std::vector<ostrad::FieldSpec> peopleFields;
extern const std::vector<ostrad::TagSpec> fiveTags;

// Fills the appended record i (from 0) of a people file with a memo in one record of `memoEvery`.
void FillPerson(ostrad::Cursor& cursor, std::uint32_t i, std::uint32_t memoEvery = 100);
// The NAME of record i (from 0) of a tagged file.
std::string ScrambledName(std::uint32_t i);

std::filesystem::path PeopleFile(std::uint32_t records, std::uint32_t memoEvery = 100);
std::filesystem::path TaggedFile(std::uint32_t records);

// Ends the program with the error's text.
[[noreturn]] void Fail(const Error& error);

} // namespace velk::bench
