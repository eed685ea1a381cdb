#pragma once

#include "BaseVirtualsLook.h"
#include "generator/model/ClassSpec.h"
#include "generator/project/VirtualFunctions.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <string>
#include <vector>

struct CStyleFault;
struct CStyleInEffect;
struct CStyleTexts;
class QWidget;

// The inputs of one Create Files run, as the user has them on the screen now.
struct CRunInputs
{
    CClassSpec m_spec;
    CMoreOptions m_more;
    std::string m_strHTemplate;
    std::string m_strCppTemplate;
    // The document is a new one that nobody has typed into or saved: a style's own
    // texts take the place of its texts.
    bool m_bUntouchedNew = false;
    // m_more holds the overrides the last run wrote (a document window's run), which
    // the list of overrides ticks again for the same base.
    bool m_bRunOverrides = false;
    bool operator==(const CRunInputs&) const = default;
};

// The run that Create Files would make now, in one place: the options of the Create
// Class and More dialogs (or, while no dialog is open, those of the active document
// window's last run) with the document's texts, the style in effect for them, the base
// class's virtual functions with the overrides chosen among them, and what the base
// tells of its special members. The dialogs and the document windows write into it;
// the Preview shows it and its list of overrides writes the user's ticks into it;
// Create Files writes what it holds, whether a Preview is open or not.
//
// The main window owns the one model of the program: a run is shown with and without
// the Create Class dialog, and the overrides chosen for a base outlive both the dialog
// and the Preview.
//
// The chosen overrides of a base: the ticks the list of overrides last showed for it
// (the pure functions ticked at first, then the user's ticks), else those of the last
// run from the document window for that base; none for a base whose list nobody has
// seen, as halvern-gen writes without --override.
class CRunModel : public QObject
{
    Q_OBJECT

public:
    explicit CRunModel(QObject* pParent = nullptr);
    ~CRunModel() override;

    // The inputs as the window the user works in has them now.
    void SetRun(const CRunInputs& inputs);
    // No run to make: strNote says why (no document window, a box holding what a run
    // refuses).
    void SetNoRun(const QString& strNote);
    bool HasRun() const { return m_bHasRun; }
    const CRunInputs& Inputs() const { return m_inputs; }
    const QString& NoRunNote() const { return m_strNote; }

    // The window in which the run is being edited (the Create Class dialog while it is
    // open), or nullptr; while there is one, the document windows leave the run alone.
    void SetEditor(QWidget* pEditor);
    QWidget* Editor() const { return m_pEditor; }

    // Says that what the run reads from disk may have changed (files written).
    void Recheck();

    // The style in effect for the folder the header goes to, as halvern-gen finds it
    // there; false with fault set for a style file that cannot be used.
    bool LookUpRunStyle(CStyleInEffect& style, CStyleFault& fault) const;
    // The texts the run takes under style: the document's, or the style's own for an
    // untouched new document.
    bool ChooseTexts(const CStyleInEffect& style, CStyleTexts& texts, CStyleFault& fault) const;
    // Where the run's header goes under style; empty where the run would refuse.
    std::string HeaderPath(const COutputStyle& style) const;
    // Follows the run's base class for a header at strHeaderPath under style: its
    // virtual functions are read when these differ from the last look's.
    void FollowBase(const std::string& strHeaderPath, const COutputStyle& style);
    // Whether the list of the base's virtual functions answers the last FollowBase: a
    // look put off until the typing stops is made now; false while it is read.
    bool AreOverridesSettled();

    // The run's base class, UTF-8.
    std::string Base() const;
    // The look of the base's virtual functions, which the list of overrides shows.
    const CBaseVirtualsLook& Look() const { return m_look; }
    // Whether the list's function nFunction is ticked: as chosen, else pure.
    bool IsTicked(std::size_t nFunction) const;
    // The user ticked (or unticked) the list's function nFunction.
    void SetTicked(std::size_t nFunction, bool bTicked);
    // The list is shown to the user: its ticks are the choices for its base from now on.
    void ShowTicks();
    // The overrides chosen for the run's base among the functions of its list; none
    // while the list is of another base.
    std::vector<CVirtualFunction> ChosenOverrides() const;
    // What the look of the run's base read of its special members; nothing known for
    // another base or before the list is read.
    CBaseMembersFacts BaseFacts() const;

signals:
    // Anything above changed.
    void changed();

private:
    // The choices for a base: ticks (true) and unticks (false) by function key.
    // bOthersOff: the ticks are those of a run, which every function not named there
    // was left out of.
    struct CBaseChoices
    {
        std::map<std::string, bool> m_ticks;
        bool m_bOthersOff = false;
    };
    bool IsTicked(const CBaseChoices* pChoices, const CVirtualFunction& function) const;
    const CBaseChoices* ChoicesOfList() const;

    CRunInputs m_inputs;
    bool m_bHasRun = false;
    QString m_strNote;
    QPointer<QWidget> m_pEditor;
    CBaseVirtualsLook m_look;
    std::map<std::string, CBaseChoices> m_choices;
};
