#pragma once

#include <string>
#include <string_view>

namespace tarnellcd {

// A plan file's bytes as UTF-8: UTF-8 with or without its byte order mark
// as it is, anything else read as Windows-1250 (what a spreadsheet on a
// Polish Windows saves as "CSV").
std::string planUtf8(std::string_view bytes);

// A header folded for matching: lower case, Polish letters without their
// marks, only letters and digits kept ("Opóźnienie transmisji:" gives
// "opoznienietransmisji").
std::string foldHeader(std::string_view utf8);

} // namespace tarnellcd
