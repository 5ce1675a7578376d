// The registry of the four screen panels and the three widgets several components write.
// Set when the scene is built, never changed after.
#pragma once

#include "scene/node.h"
#include "scene/singleton.h"

namespace snapsum {

class UIMng final : public Singleton<UIMng> {
public:
    std::string_view TypeName() const override { return "UIMng"; }

    Node* m_Canvas_Start = nullptr;
    Node* m_Canvas_SelectLevel = nullptr;
    Node* m_Canvas_EndGame = nullptr;
    Node* m_Canvas_Question = nullptr;
    Text* m_textScoreOfPlayScene = nullptr;
    Slider* m_SliderTime = nullptr;
    Text* m_bestScoreText = nullptr;
};

}  // namespace snapsum
