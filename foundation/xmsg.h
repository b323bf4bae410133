#pragma once

#include <exception>
#include <string>

// Misuse of the string type.
class xmsg : public std::exception {
public:
    explicit xmsg(std::string message) : m_message(std::move(message)) {}
    const char* what() const noexcept override { return m_message.c_str(); }

private:
    std::string m_message;
};
