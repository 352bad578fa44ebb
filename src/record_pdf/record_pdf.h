#pragma once

#include "site/record_content.h"

#include <filesystem>
#include <string>

namespace tarnellcd {

// The record as an A4 PDF (layoutRecord's pages), set in the font the
// program carries in its resources whatever the machine has, written at
// `path` atomically. Needs a QGuiApplication. Throws FileWriteError when the
// file cannot be written.
void writeRecordPdf(const RecordContent& content, const std::filesystem::path& path);

// The same PDF's bytes, nothing written; a record that cannot be laid out
// throws here.
std::string recordPdf(const RecordContent& content);

} // namespace tarnellcd
