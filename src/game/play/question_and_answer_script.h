// The play screen's controller: runs one game as a chain of questions. It owns the question's
// lists, has the question engine build and judge each question, and fills and plays the
// screen's view nodes in and out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/question.h"
#include "scene/singleton.h"

namespace snapsum {

class Node;

class QuestionAndAnswerScript final : public Singleton<QuestionAndAnswerScript> {
public:
    using PhepTinh = snapsum::PhepTinh;

    // The view: the answer area (children: the four answer buttons, each with a label as
    // child 0), the question area (children: the four layouts, each with a number group and an
    // operator group of slots) and the time-and-score panel.
    QuestionAndAnswerScript(Node& answers, Node& question, Node& timeAndScore);
    std::string_view TypeName() const override { return "QuestionAndAnswerScript"; }

    std::string m_sprite_PhepCong;
    std::string m_sprite_PhepTru;
    std::string m_sprite_PhepNhan;
    std::string m_sprite_PhepChia;

    // Starts a question: panel in, countdown reset (running only above score 0), question
    // built and shown.
    void CreateNewQuestion();
    // The answer buttons' handler; button i passes the decimal text of i.
    void Click_Answer(std::string_view str);
    // Plays the screen out and ends the game 0.5 s later.
    void HideAnswerAndQuestion();

    // Read-only views for the scripted-play state.
    const std::vector<std::int32_t>& numbers() const { return m_listNumber; }
    const std::vector<PhepTinh>& operators() const { return m_listPhepTinh; }
    const std::string& nowAnswer() const { return m_nowAnswer; }
    int layoutShown() const { return m_childQuestionNowShow; }
    std::int32_t value() const { return TotalNumber(); }

private:
    void ShowNewQuestion();
    void EndEvent();
    // Fills the answer buttons (each played in), records the right one, and shows the layout of
    // the question with its numbers and operator pictures.
    void ShowAnswerAndQuestion(const Question& question);
    std::int32_t TotalNumber() const;
    Level LevelNow() const;
    const std::string& Picture(PhepTinh op) const;
    void PlayOutQuestion();
    void PlayOutAnswers();

    std::vector<PhepTinh> m_listPhepTinh;
    std::vector<std::int32_t> m_listNumber;
    std::vector<std::int32_t> m_listAnswer;
    std::string m_nowAnswer;
    Node* m_AnswerTransform;
    Node* m_QuestionTransform;
    Node* m_TimeAndScoreTransform;
    int m_childQuestionNowShow = -1;
};

}  // namespace snapsum
