/*
 * Passes the loader's messages and questions on to the dialog service; the kind of question is
 * ignored and only its text shown.
 */
#include "app/dialog_answers.h"

#include "platform/dialogs.h"

void TDialogAnswers::Tell(const std::string& text, bool serious) { Notify(text, serious); }

bool TDialogAnswers::Ask(TGameQuestion, const std::string& text) { return Confirm(text); }

std::string TDialogAnswers::ChooseTileInfoFile(const std::string& title) {
    return Dialogs().RequestFile(title, "", "", false);
}
