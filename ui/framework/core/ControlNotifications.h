#pragma once

#include <functional>

class CDialogControls;
class QObject;
struct CDialogTemplate;

// Connects the controls built from dlgTemplate to fnNotify(nId, nCode): a click on
// a push button, check box or radio button gives CN_COMMAND, any change of an edit
// box's text EN_CHANGE (typed or set). Controls without an id send nothing.
// pContext ends the connections when it goes.
void ConnectControlNotifications(const CDialogControls& controls,
                                 const CDialogTemplate& dlgTemplate, QObject* pContext,
                                 std::function<void(unsigned nId, unsigned nCode)> fnNotify);
