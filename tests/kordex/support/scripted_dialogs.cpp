/*
 * Answers each dialog call at once, after noting what was asked. Texts go to shown, messages and
 * questions also to lists of their own, and file and folder requests to fileRequests alone.
 * TakeFront then uses up one answer, so a test has to fill the queues before it triggers the
 * action.
 */
#include "tests/kordex/support/scripted_dialogs.h"

#include <gtest/gtest.h>

namespace kordex::testing {

namespace {

template <typename T>
T TakeFront(std::deque<T>& queue, const std::string& what, T fallback) {
  // An empty queue is recorded as a test failure, but the call still returns, so the code under
  // test runs on with the fallback: No, Cancel or no value.
  if (queue.empty()) {
    ADD_FAILURE() << "unscripted " << what;
    return fallback;
  }
  T value = std::move(queue.front());
  queue.pop_front();
  return value;
}

}  // namespace

void ScriptedDialogs::Message(const std::string& text) {
  shown.push_back(text);
  messages.push_back(text);
}

bool ScriptedDialogs::AskYesNo(const std::string& text) {
  shown.push_back(text);
  questions.push_back(text);
  return TakeFront(yesNoAnswers, "question: " + text, false);
}

Answer ScriptedDialogs::AskYesNoCancel(const std::string& text) {
  shown.push_back(text);
  questions.push_back(text);
  return TakeFront(yesNoCancelAnswers, "question: " + text, Answer::Cancel);
}

std::optional<std::string> ScriptedDialogs::InputBox(const std::string& prompt, const std::string&,
                                                     const std::string&) {
  shown.push_back(prompt);
  return TakeFront(inputAnswers, "input box: " + prompt, std::optional<std::string>());
}

// Open, save and folder dialogs share the fileAnswers queue, so answers must be queued in the
// order the dialogs appear.
std::optional<std::string> ScriptedDialogs::OpenFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  return TakeFront(fileAnswers, "open dialog: " + request.title, std::optional<std::string>());
}

std::optional<std::string> ScriptedDialogs::SaveFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  return TakeFront(fileAnswers, "save dialog: " + request.title, std::optional<std::string>());
}

std::optional<std::string> ScriptedDialogs::ChooseFolder(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  return TakeFront(fileAnswers, "folder dialog: " + request.title, std::optional<std::string>());
}

}  // namespace kordex::testing
