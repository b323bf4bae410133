#pragma once

// Descriptors of the module's calculations "TavrinAnalyzer", "PVEcgEdpDet", "PVEdpDet" and
// "PSineFit": what their class objects tell the host's calculation engine.

#include "analysis/calc_descriptor.h"

namespace Tavrin {

// {01FB0198-2B18-444B-9019-3C783C5D7491}
inline constexpr GUID TavrinAnalyzerGUID = {0x01FB0198, 0x2B18, 0x444B,
                                            {0x90, 0x19, 0x3C, 0x78, 0x3C, 0x5D, 0x74, 0x91}};
// {881B196D-4CE5-4982-A98A-23EF79971A91}
inline constexpr GUID PVEcgEdpDetGUID = {0x881B196D, 0x4CE5, 0x4982,
                                         {0xA9, 0x8A, 0x23, 0xEF, 0x79, 0x97, 0x1A, 0x91}};
// {762D88ED-2000-457A-AC1F-15B131890A7C}
inline constexpr GUID PVEdpDetGUID = {0x762D88ED, 0x2000, 0x457A,
                                      {0xAC, 0x1F, 0x15, 0xB1, 0x31, 0x89, 0x0A, 0x7C}};
// {8CFCEA04-6708-42AC-8E29-DC412CACD036}
inline constexpr GUID PSineFitGUID = {0x8CFCEA04, 0x6708, 0x42AC,
                                      {0x8E, 0x29, 0xDC, 0x41, 0x2C, 0xAC, 0xD0, 0x36}};

extern const CalcEnums::CalcDescriptor TavrinAnalyzerDescriptor;
extern const CalcEnums::CalcDescriptor PVEcgEdpDetDescriptor;
extern const CalcEnums::CalcDescriptor PVEdpDetDescriptor;
extern const CalcEnums::CalcDescriptor PSineFitDescriptor;

}  // namespace Tavrin
