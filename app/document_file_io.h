#pragma once

// The host's document file as the commands meet it: a recording opened with the module's
// settings, and the module's document saved with its recording.

#include "app/module_document.h"
#include "app/output_files.h"
#include "kymora/documentfile/document_file.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace app {

// The document file at `path`; std::runtime_error naming the file and what does not read.
kymora::DocumentFile read_document(const std::string& path);

// Gives the module's document the streams it saved (the streams of other modules are left);
// std::runtime_error with the module's code when one does not load. What loaded before the
// failure stays loaded. What the module tells as it takes them (a calibration it withdrew, and
// why) goes to standard error as a warning of `command`.
void load_module_streams(const ModuleDocument& module, const std::vector<kymora::ModuleStream>& streams,
                         const std::string& path, const std::string& command);

// The module's document over a recording file, or over a document file with its settings
// loaded. A stream the module refuses throws, unless `refusal` is given: it then takes the
// message, and the document holds what loaded before.
std::unique_ptr<ModuleDocument> open_module_document(const std::string& path, const std::string& command,
                                                     std::string* refusal = nullptr);

// Writes the module's recording and its document's persistence streams to `target` through
// `files`; std::runtime_error with the module's code when a stream cannot be saved.
void save_document(OutputFiles& files, const std::filesystem::path& target, const ModuleDocument& module);

}  // namespace app
