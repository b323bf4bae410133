#pragma once

// The message classes whose ids the module uses. A message id is the 16-bit class id that the
// host's message-id registry gives the GUID, shifted left 16 bits, or-ed with an index.

#include "platform/com/guid.h"

// {63A4A828-9A7F-4690-8267-4BA020CFC59B}: the module's own messages, commands, view types
// and document type.
inline constexpr GUID TavrinDocumentGUID = {0x63A4A828, 0x9A7F, 0x4690,
                                            {0x82, 0x67, 0x4B, 0xA0, 0x20, 0xCF, 0xC5, 0x9B}};
// {0D0E1186-D51E-4BDF-9E09-43D2B88CFC45}: the type ids of the module's event records.
inline constexpr GUID TavrinEventDrawGUID = {0x0D0E1186, 0xD51E, 0x4BDF,
                                             {0x9E, 0x09, 0x43, 0xD2, 0xB8, 0x8C, 0xFC, 0x45}};
// {3A7D80F0-59D6-11D3-80AE-005004AD3C53}
inline constexpr GUID HostMsgGUID_3A7D80F0 = {0x3A7D80F0, 0x59D6, 0x11D3,
                                              {0x80, 0xAE, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {F525785A-CA60-4A47-89A3-97D42CBA98E9}: the vazor-drawing library's messages.
inline constexpr GUID VazorDrawMsgGUID = {0xF525785A, 0xCA60, 0x4A47,
                                          {0x89, 0xA3, 0x97, 0xD4, 0x2C, 0xBA, 0x98, 0xE9}};
// {4EC14960-9464-11D2-B7E7-008048C36FE8}
inline constexpr GUID HostMsgGUID_4EC14960 = {0x4EC14960, 0x9464, 0x11D2,
                                              {0xB7, 0xE7, 0x00, 0x80, 0x48, 0xC3, 0x6F, 0xE8}};
// {DE2564A4-2260-4449-B4C6-B13BC0EAA648}
inline constexpr GUID HostMsgGUID_DE2564A4 = {0xDE2564A4, 0x2260, 0x4449,
                                              {0xB4, 0xC6, 0xB1, 0x3B, 0xC0, 0xEA, 0xA6, 0x48}};
// {659C39BA-EB97-4486-842E-10E185D5C17A}
inline constexpr GUID HostMsgGUID_659C39BA = {0x659C39BA, 0xEB97, 0x4486,
                                              {0x84, 0x2E, 0x10, 0xE1, 0x85, 0xD5, 0xC1, 0x7A}};
// {C9C5B31B-1B21-478B-ACBE-2DEEA85A996E}
inline constexpr GUID HostMsgGUID_C9C5B31B = {0xC9C5B31B, 0x1B21, 0x478B,
                                              {0xAC, 0xBE, 0x2D, 0xEE, 0xA8, 0x5A, 0x99, 0x6E}};
// {C203FC30-7AAA-11D3-80B9-005004AD3C53}
inline constexpr GUID HostDocMsgGUID = {0xC203FC30, 0x7AAA, 0x11D3,
                                        {0x80, 0xB9, 0x00, 0x50, 0x04, 0xAD, 0x3C, 0x53}};
// {C783D4E3-486B-4B18-AEE6-6F6CBED516D5}: index 0 is the key of the host object factory.
inline constexpr GUID ObjectFactoryKeyGUID = {0xC783D4E3, 0x486B, 0x4B18,
                                              {0xAE, 0xE6, 0x6F, 0x6C, 0xBE, 0xD5, 0x16, 0xD5}};
// {087B8989-C731-48AF-9B76-A38483EAB354}: index 0 is the key of the test-document class.
inline constexpr GUID TestDocumentKeyGUID = {0x087B8989, 0xC731, 0x48AF,
                                             {0x9B, 0x76, 0xA3, 0x84, 0x83, 0xEA, 0xB3, 0x54}};
// {C45726F8-3F4E-473F-974E-74A696A78C23}: index 0 is the key of the host's progress class.
inline constexpr GUID HostProgressKeyGUID = {0xC45726F8, 0x3F4E, 0x473F,
                                             {0x97, 0x4E, 0x74, 0xA6, 0x96, 0xA7, 0x8C, 0x23}};
// {C3397303-5AAD-11D3-AB07-00A0CC40B4CE}: the host's generic messages and result service.
inline constexpr GUID HostMsgGUID_C3397303 = {0xC3397303, 0x5AAD, 0x11D3,
                                              {0xAB, 0x07, 0x00, 0xA0, 0xCC, 0x40, 0xB4, 0xCE}};
// {5C0E7A21-93D4-4B6F-A1E8-2F47C6D9B305}: index 0 is the key under which a host document keeps
// its analysis manager. The GUID is ours.
inline constexpr GUID AnalysisManagerKeyGUID = {0x5C0E7A21, 0x93D4, 0x4B6F,
                                                {0xA1, 0xE8, 0x2F, 0x47, 0xC6, 0xD9, 0xB3, 0x05}};
// {F27F875B-433B-4938-874D-D5142ED9D97B}: index 0 is the key under which a host document
// keeps its Davo Raz.
inline constexpr GUID DavoRazKeyGUID = {0xF27F875B, 0x433B, 0x4938,
                                        {0x87, 0x4D, 0xD5, 0x14, 0x2E, 0xD9, 0xD9, 0x7B}};
