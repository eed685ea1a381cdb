#pragma once

#include "MoreDlg.h"
#include "RunModel.h"
#include "framework/dialogs/Dialog.h"
#include "generator/model/ClassSpec.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class CTolvaneFileInfo;
struct CStyleFault;
struct CStyleInEffect;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The Create Class dialog: the class name, its base class and the file name, the
// member sections the class declaration gets, the More dialog for typedefs and
// framework support, and "&Create Files", which writes the two files and ends the
// dialog with IDOK only when they were written. Cancel ends it with IDCANCEL and
// takes nothing over.
//
// Built for one button press of a template view: it works on a copy of the view's
// options and reads the header texts of the view's document; the More options
// start at their defaults each time. On IDOK the view takes GetClassSpec() back.
//
// While it is open it edits the run model of its main window (one of its own when
// it has none): every key and click here and in the More dialog writes the run into
// the model, and "&Create Files" writes what the model holds, the overrides chosen
// for the base included.
class CNewClassDlg : public CDialog
{
    Q_OBJECT

public:
    // fileInfo: the document's header texts, read when the files are written; it
    // must outlive the dialog. classSpec: the view's options, copied. pParent: the
    // view (or any window), whose main window the dialog is centred over and whose
    // command route "&Help" takes.
    CNewClassDlg(const CTolvaneFileInfo& fileInfo, const CClassSpec& classSpec, QWidget* pParent);
    ~CNewClassDlg() override;

    // The document is a new one nobody has typed into or saved: a style's own texts
    // take the place of fileInfo's.
    void SetUntouchedNewDocument(bool bUntouched) { m_bUntouchedNew = bUntouched; }

    // The options as the dialog last took them from its controls.
    const CClassSpec& GetClassSpec() const { return m_classSpec; }
    // The More dialog and its options, which the files are written with.
    CMoreDlg& GetMoreDlg() { return m_moreDlg; }
    const CMoreOptions& GetMoreOptions() const { return m_moreDlg.m_options; }

    bool OnCmdMsg(unsigned nId, unsigned nCode, CCmdUI* pUpdate) override;

    // The run model the dialog writes into.
    CRunModel& RunModel() { return *m_pModel; }
    // What Create Files would run with if pressed now: the entries of this dialog and
    // of its More dialog while that is open (with the default constructor the
    // framework kinds force), read without a word to the user; the records keep
    // their values. False with strRefusal set when a box holds what cannot be taken.
    bool PeekRun(CRunInputs& inputs, QString& strRefusal);

protected:
    void showEvent(QShowEvent* pEvent) override;
    void hideEvent(QHideEvent* pEvent) override;
    void DoDataExchange(CDataExchange& dx) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnBrowse();
    void OnChangeNames();
    void OnMore();
    void OnAllOff();
    void OnAllOn();
    // F6: to the Preview's list of overrides.
    void OnGoToOverrides();

    // "&Create Files" is offered exactly while both the class-name and the file-name
    // box hold a character.
    void UpdateCreateButton();
    // The entries into the model while the dialog is open.
    void WriteRun();
    void SetSectionBoxes(bool bChecked);
    // Waits, in the waiting box, until the model's list of the base's virtual
    // functions answers the run; false when the user cancelled.
    bool WaitForOverrides();
    // Tells on the main window's status bar which files were written (at strStem, as
    // the run left it), with which style file, the project's CMakeLists.txt the run
    // wrote, and the run's notes.
    void ReportWritten(const CStyleInEffect& style, const std::string& strStem,
                       const std::vector<std::string>& notes, const std::string& strCMakeLists);

    CClassSpec m_classSpec;
    QLineEdit* m_pFileNameBox;
    QLineEdit* m_pClassNameBox;
    QPushButton* m_pCreateButton;
    QCheckBox* m_pDefaultConstructorBox;
    const CTolvaneFileInfo* m_pFileInfo;
    bool m_bUntouchedNew = false;
    // Without a main window, the model the dialog keeps for itself.
    std::unique_ptr<CRunModel> m_pOwnModel;
    CRunModel* m_pModel;
    CMoreDlg m_moreDlg;
    // The section boxes in the order of kSectionFlags, which "On" and "Off" go
    // through.
    std::array<QCheckBox*, std::size(kSectionFlags)> m_sectionBoxes;
};

// The control id of the check box of kSectionFlags[nFlag].
unsigned SectionBoxId(std::size_t nFlag);

// What is wrong with a style file that cannot be used: Create Files adds that it
// wrote nothing, the Preview shows it as it is.
QString StyleFaultMessage(const CStyleFault& fault);
