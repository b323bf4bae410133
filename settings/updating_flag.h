#pragma once

// The flag a dialog sets while it writes its own controls, so that their change notifications
// are not taken for the user's: set for the scope, and cleared at its end only when this scope
// set it.

namespace Tavrin {

class UpdatingFlag {
public:
    explicit UpdatingFlag(bool& flag) : m_flag(flag), m_set(!flag) { m_flag = true; }
    UpdatingFlag(const UpdatingFlag&) = delete;
    UpdatingFlag& operator=(const UpdatingFlag&) = delete;
    ~UpdatingFlag()
    {
        if (m_set) m_flag = false;
    }

private:
    bool& m_flag;
    bool m_set;
};

}  // namespace Tavrin
