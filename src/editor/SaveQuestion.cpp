/*
 * Keeps one pending question and hands its answer to a stored function. A set m_then is the mark
 * that a question waits, so Ask needs a function that is not empty. Draw opens the box once per
 * question, and both its buttons and outside callers end in Answer.
 */
#include "editor/SaveQuestion.h"

#include "platform/ui/UiFormWidgets.h"
#include "platform/ui/UiWidgets.h"

namespace ui = vt::ui;

namespace {
const char* const kTitle = "Vantrelle###savequestion";
} // namespace

bool CSaveQuestion::Ask(Then then) {
  if (m_then) return false;
  m_then = std::move(then);
  m_text = Text();
  m_cancel = true;
  m_opened = false;
  return true;
}

bool CSaveQuestion::AskYesNo(const std::string& text, Then then) {
  // Ask sets the standard text and the Cancel button, so both are changed only after it accepts.
  if (!Ask(std::move(then))) return false;
  m_text = text;
  m_cancel = false;
  return true;
}

void CSaveQuestion::Answer(ESaveAnswer answer) {
  if (!m_then) return;
  // Cleared first: the answer may lead to another question.
  Then then = std::move(m_then);
  // A moved-from std::function has no specified state, so it is emptied explicitly.
  m_then = nullptr;
  m_opened = false;
  then(answer);
}

void CSaveQuestion::Draw() {
  if (!m_then) return;
  if (!m_opened) {
    ui::OpenModal(kTitle);
    m_opened = true;
  }
  if (!ui::BeginModal(kTitle)) return;
  ui::Text(m_text);
  ESaveAnswer answer = ESaveAnswer::Cancel;
  bool answered = false;
  if (ui::Button("Yes", 80, 0)) answered = true, answer = ESaveAnswer::Yes;
  ui::NoteItem("question/Yes");
  ui::SameLine();
  if (ui::Button("No", 80, 0)) answered = true, answer = ESaveAnswer::No;
  ui::NoteItem("question/No");
  if (m_cancel) {
    ui::SameLine();
    if (ui::Button("Cancel", 80, 0)) answered = true, answer = ESaveAnswer::Cancel;
    ui::NoteItem("question/Cancel");
  }
  if (answered) ui::CloseModal();
  ui::EndModal();
  // Comes after EndModal, because the stored function may ask a new question and the old box must
  // be finished first.
  if (answered) Answer(answer);
}
