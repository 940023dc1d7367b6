#pragma once
// A character's identity beside its form: a profile and the lines it may say.
#include <string>
#include <vector>

#include "platform/engine.h"

class C_CharaPersonalityStatus : public eng::Component {
    PURRO_COMPONENT(C_CharaPersonalityStatus)
public:
    std::string m_Nickname;
    std::string m_FarstName;
    std::string m_LastName;
    std::string m_Personality;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_Nickname);
        PURRO_FIELD(m_FarstName);
        PURRO_FIELD(m_LastName);
        PURRO_FIELD(m_Personality);
    }
};

class C_CharaLinesData : public eng::Component {
    PURRO_COMPONENT(C_CharaLinesData)
public:
    // The lines for one situation.
    struct C_CharaLineObj {
        std::string m_LineName;
        std::vector<std::string> m_LineList;
        float Rate = 0;
        template <class V>
        void Fields(V& v) {
            PURRO_FIELD(m_LineName);
            PURRO_FIELD(m_LineList);
            PURRO_FIELD(Rate);
        }
        // One of the lines, drawn uniformly; empty when there are none.
        std::string GetLine() const;
    };

    float m_LineCooldown = 0;  // seconds; counted down every frame
    std::vector<C_CharaLineObj> m_CharaLineObjList;
    template <class V>
    void Fields(V& v) {
        PURRO_FIELD(m_LineCooldown);
        PURRO_FIELD(m_CharaLineObjList);
    }
    void Update() override;

    // The first group of that name, or null.
    const C_CharaLineObj* GetLineNameSearch(const std::string& s_Name) const;
    bool GetLineNameCheck(const std::string& s_Name) const { return GetLineNameSearch(s_Name) != nullptr; }
};
