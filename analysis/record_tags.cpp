/*
 * Finds and removes record tags among the items of a document's channel. Both functions first ask
 * the document for its data interface and do nothing further without it; the tag is then matched
 * by key and type together.
 */
#include "analysis/record_tags.h"

#include "platform/com/com_ptr.h"

namespace Tavrin {
namespace {

constexpr ULONG AllRecords = 0xC0000000;

ComPtr<IDocumentData> DataInterface(IUnknown* document)
{
    // Stays null when the document is null or refuses the interface, which the callers test for.
    ComPtr<IDocumentData> data;
    if (document == nullptr ||
        FAILED(document->QueryInterface(IID_IDocumentData,
                                        reinterpret_cast<void**>(data.ReleaseAndGetAddressOf()))))
        return nullptr;
    return data;
}

}  // namespace

bool HasRecordTag(IUnknown* document, LONG channel, std::uint64_t key)
{
    const ComPtr<IDocumentData> data = DataInterface(document);
    if (!data)
        return false;
    ULONG count = 0;
    for (ULONG index = 0;; ++index) {
        CalcChannelItem item;
        // The walk stops when the call gives no item or the index reaches the count it reported,
        // so an empty channel ends at index 0.
        if (data->EnumItems(0, channel, AllRecords, index, &item, &count) != S_OK || index >= count)
            return false;
        // An item of another type may carry the same key, so the key alone does not make a tag.
        if (item.key == key && item.type == RecordTagType)
            return true;
    }
}

void RemoveRecordTag(IUnknown* document, LONG channel, std::uint64_t key)
{
    const ComPtr<IDocumentData> data = DataInterface(document);
    if (!data)
        return;
    const CalcChannelItem tag{key, 4, RecordTagType, 0};
    data->RemoveItem(0, channel, AllRecords, &tag);
}

}  // namespace Tavrin
