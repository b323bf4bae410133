#pragma once

#include "host/host_test_object.h"

namespace kymora::hostobjects {

class HostDocument;

// A host document as the host test object of the self-tests (IID_IHostTestObject): a part of
// the document, whose references are the document's and whose QueryInterface answers the
// document's other interfaces. Besides the placeholders:
// - GetRecordEnd: (the record's length, the record); E_INVALIDARG, `end` untouched, for a
//   record the document lacks. Its cost does not grow with the record.
// - PositionToIndex: the document's own index of a position, the ticks of the records before
//   it and the tick, in two 32-bit words (low first); E_INVALIDARG for a record it lacks.
// - IndexToPosition: the position of such an index, in the first record whose ticks reach past
//   it (the last record for an index at or past the end); E_INVALIDARG, `position` untouched,
//   for a negative index or a document without records.
class DocumentTestObject final : public HostTestObjectSlots {
public:
    explicit DocumentTestObject(HostDocument& owner) : owner_(owner) {}
    DocumentTestObject(const DocumentTestObject&) = delete;
    DocumentTestObject& operator=(const DocumentTestObject&) = delete;

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;

    HRESULT GetRecordEnd(LONG record, TickPosition* end) override;
    HRESULT PositionToIndex(LONG tick, LONG record, LONG* index) override;
    HRESULT IndexToPosition(LONGLONG index, TickPosition* position) override;

private:
    HostDocument& owner_;
};

}  // namespace kymora::hostobjects
