#pragma once

// The unit each calibration step's values were measured in, kept with the document: a line or
// a value measured on one quantity (a pressure line on volts, a cuvette line on the siemens of a
// conductance line, a parallel volume in litres) is nothing on another, which a later change of
// the workflow or of a channel may hand the step. The unit goes with the values it was found
// with: values changed since are a new measurement, of a unit not known until the step is
// applied. The parallel volumes of the saline list keep the unit each was added in.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "foundation/si_prefix.h"

namespace VSK {
class BinIStream;
class BinOStream;
}  // namespace VSK

namespace Tavrin {

class ModelBaseNoTpl;
class TavrinDocument;

class MeasuredSteps {
public:
    // The units brought up to the models as a change or a load leaves them: a step whose values
    // are new takes the unit of the saline rows it averages, else, applied, the unit the state
    // hands it now; a saline row new to the list the unit the volume channel shows.
    void Settle(TavrinDocument& document);
    // Why the step of `model` (the document's own or a copy a door would store), applied with
    // its values, would stand on another quantity than they were measured on ("The calibration
    // was measured on L, the channel gives V."); none where they are new, the quantity is the
    // same (µL and mL alike) or the state does not apply the step.
    std::optional<std::wstring> WhyOnAnotherQuantity(TavrinDocument& document, ModelBaseNoTpl& model) const;
    // The unit the step's present values were measured in (for a parallel volume the mean of
    // the saline rows selected, the unit they were added in); none where it is not known.
    std::optional<VSK::PrefixedUnit> MeasuredUnit(ModelBaseNoTpl& model) const;
    // The unit row `row` of the saline list, holding `value`, was added in; none where it is not
    // known.
    std::optional<VSK::PrefixedUnit> SalineRowUnit(std::size_t row, double value) const;

    // After the bound channel of the document's state record: a tag, then the steps and the
    // saline rows. A record without the tag (one written before the units were kept) leaves
    // every unit unknown.
    void Write(VSK::BinOStream& writer) const;
    // Reads what follows the tag; throws SettingsRefusal for a record that does not read or
    // names what no step measures.
    void Read(VSK::BinIStream& reader);
    void Clear();

    static constexpr std::uint32_t Tag = 0x4D534E55;  // "UNSM", never a record's closing version

private:
    struct Measured {
        VSK::PrefixedUnit unit;
        // The step's measured values as the unit was taken, by the ids its table lists.
        std::vector<double> values;
    };
    struct Row {
        double value;
        VSK::PrefixedUnit unit;
    };
    void SettleSalineRows(TavrinDocument& document);
    std::optional<VSK::PrefixedUnit> UnitOfSelectedRows(ModelBaseNoTpl& saline) const;

    std::map<std::int32_t, Measured> m_steps;
    std::vector<Row> m_salineRows;
};

}  // namespace Tavrin
