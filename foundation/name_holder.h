#pragma once

#include <cassert>
#include <string>

// The name member of resources, sounds and token streams.
class CNameHolder {
public:
    CNameHolder() = default;
    virtual ~CNameHolder() = default;

    virtual const char* GetName() const { return m_name.c_str(); }
    void SetName(const char* name) {
        assert(name != nullptr);
        m_name = name;
    }

private:
    std::string m_name;
};
