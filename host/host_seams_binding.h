#pragma once

namespace MOX {

// Hands the foundation the host objects it asks for through VSK::HostSeams: the prefixed-unit
// factory behind the host object factory and the host application object. Call once the module is loaded; nothing is fetched
// until the foundation asks.
void ConnectHostSeams();

}  // namespace MOX
