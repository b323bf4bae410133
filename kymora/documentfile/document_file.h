#pragma once

// The host's document file: one compound file holding a recording's samples, what the host
// keeps beside them, and the streams the documents of modules save themselves into. docs/document-file.md
// describes the layout.

#include "kymora/document.h"
#include "platform/com/hresult.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace kymora {

// A document file that cannot be read or written; `code` is the storage's HRESULT when the
// compound file refused, else E_FAIL.
class DocumentFileError : public std::runtime_error {
public:
    DocumentFileError(const std::string& message, HRESULT code = E_FAIL) : std::runtime_error(message), code_(code) {}
    HRESULT code() const noexcept { return code_; }

private:
    HRESULT code_;
};

// One persistence stream of a module's document: the module's document class by name, the
// index of its persistence object, the bytes it saved.
struct ModuleStream {
    std::wstring module;
    unsigned index = 0;
    std::string bytes;
};

struct DocumentFile {
    Document recording;
    std::vector<ModuleStream> streams;
};

// Whether the file starts as a compound file does (a recording text never does).
bool is_document_file(const std::filesystem::path& path);

// Writes the document file into `descriptor`, a new empty file open for reading and writing:
// the recording's samples and the streams go to it a block at a time. DocumentFileError when
// the recording cannot be kept, a module's name cannot name a storage, or the file cannot be
// written (with the system's reason).
void write_document_file(int descriptor, const Document& recording, const std::vector<ModuleStream>& streams);
// The same file's bytes, made in memory.
std::string document_file_bytes(const Document& recording, const std::vector<ModuleStream>& streams);

// Reads a document file a block at a time. DocumentFileError, naming what does not read, for a
// file that is not one, is cut or is inconsistent; nothing is half-read.
DocumentFile read_document_file(const std::filesystem::path& path);
DocumentFile parse_document_file(std::string bytes);

}  // namespace kymora
