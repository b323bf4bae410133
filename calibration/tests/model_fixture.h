#pragma once

// A module document over a host document with three channels and one record, and the byte
// records the model tests build by hand.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/models/model_base_no_tpl.h"
#include "host/tavrin_document.h"
#include "kymora/document.h"
#include "kymora/hostobjects/host_document.h"
#include "platform/com/com_ptr.h"

namespace calibration_tests {

using namespace Tavrin;

struct HostedDocument {
    HostedDocument();

    // The document's model of the kind.
    ModelBaseNoTpl& ModelOf(std::int32_t kind);

    std::shared_ptr<kymora::Document> data;
    ComPtr<kymora::hostobjects::HostDocument> host;
    ComPtr<TavrinDocument> document;
};

class ModelDocument : public testing::Test, protected HostedDocument {};

// Stores a number through the id's typed setter: enumerators and channels take it as an
// integer, booleans as non-zero.
void SetNumber(ModelBaseNoTpl& model, std::int32_t id, double value);
// The double the model holds under the id.
double DoubleOf(ModelBaseNoTpl& model, std::int32_t id);
bool BoolOf(ModelBaseNoTpl& model, std::int32_t id);
std::int32_t EnumOf(ModelBaseNoTpl& model, std::int32_t id);

// Little-endian record fields, as models write them.
class Bytes {
public:
    Bytes& u8(std::uint8_t value);
    Bytes& i32(std::int32_t value);
    Bytes& f64(double value);
    // A string record: 0x80000001, the count of units with the terminator, its negation, then
    // the units in UTF-16LE.
    Bytes& text(const std::wstring& value);
    // A unit: the prefix index, then the base unit as a string record.
    Bytes& unit(std::uint32_t prefixIndex, const std::wstring& base);
    Bytes& append(const Bytes& other);

    const std::string& str() const { return m_bytes; }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::string m_bytes;
};

// What a model's primary or secondary record holds.
std::string PrimaryRecord(Model& model);
std::string SecondaryRecord(Model& model);

// Loads a record into the model; the stream's error state goes to *error when given.
bool LoadPrimary(Model& model, const std::string& bytes, std::int32_t version = 22,
                 int* error = nullptr);
bool LoadSecondary(Model& model, const std::string& bytes, std::int32_t version = 12,
                   int* error = nullptr);

}  // namespace calibration_tests
