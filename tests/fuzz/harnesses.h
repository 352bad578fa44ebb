#pragma once

#include <cstddef>
#include <cstdint>

// Each harness takes one input, exercises one part of the core, and aborts
// when a property breaks. libFuzzer drives them (tests/fuzz/fuzz_entry.cpp);
// the regression test replays the inputs kept under tests/fuzz/corpus.
namespace tarnellcd::fuzz {

// Whole-number and decimal conversions and tenths never crash; every finite
// value of 15 significant digits written in the general format reads back
// unchanged.
int numberText(const std::uint8_t* data, std::size_t size);

// Random file contents, then random key writes: every line that was not
// written stays byte for byte, and every written key reads back.
int settingsFile(const std::uint8_t* data, std::size_t size);

// Random bytes never crash the frame recogniser; a valid frame after garbage
// is found.
int frameReader(const std::uint8_t* data, std::size_t size);

// Random plan files never crash the plan reader: their text reads as
// well-formed UTF-8, each fault and warning has a text, and a clean plan's
// rows build their frames and fit their display lines, control characters
// kept out. Read as a journal's lines, every entry writes back as it reads,
// and an entry appended after them reads back whole.
int sitePlan(const std::uint8_t* data, std::size_t size);

// A serial device server's stream, read whole or cut anywhere, gives the
// same data and answers; escaped data comes back unchanged; port names
// never crash their reader.
int telnetLine(const std::uint8_t* data, std::size_t size);

// Random bytes read as a compiled catalog never crash the reader: it is
// refused with a reason, or its texts are looked up; a refused catalog
// leaves the source texts.
int moCatalog(const std::uint8_t* data, std::size_t size);

} // namespace tarnellcd::fuzz
