#pragma once

#include <functional>
#include <string>
#include <type_traits>

class CDialogControls;
class QString;
class QWidget;

// Moves values between a dialog's controls and the fields of its records, in one
// direction at a time, through one function that names each binding once:
//
//     void CMyDlg::DoDataExchange(CDataExchange& dx)
//     {
//         dx.Text(kNameBox, m_record.m_strName);
//         dx.Check(kActiveBox, m_record.m_bActive);
//         dx.Radio(kFirstKindButton, m_record.m_nKind);
//     }
//
// Towards the data nothing is stored until every control has been read: a text that
// cannot be converted is refused with a message, its control gets the focus with the
// offending character selected, and all fields keep their values.
class CDataExchange
{
public:
    // True towards the data (controls into fields), false towards the controls.
    const bool m_bSaveAndValidate;

    // A text box, static text or button caption and code page 1252 bytes. Every byte
    // comes back as it was: line breaks are CR LF in the bytes, and a lone CR or LF
    // shows as its control picture in the box.
    void Text(int nId, std::string& strBytes);
    // A text box and a path in the file system's encoding (UTF-8).
    void Path(int nId, std::string& strUtf8);
    // A check box and a flag.
    void Check(int nId, bool& bChecked);
    // The radio group of button nId and the position of its checked button, counted
    // from the group's first button; -1 when none is checked.
    void Radio(int nId, int& nPosition);
    template <class E>
    requires std::is_enum_v<E>
    void Radio(int nId, E& nValue)
    {
        int n = static_cast<int>(nValue);
        Radio(nId, n);
        if (m_bSaveAndValidate && m_bStore)
            nValue = static_cast<E>(n);
    }

private:
    friend bool ExchangeData(const CDialogControls&, QWidget*, bool,
                             const std::function<void(CDataExchange&)>&, bool);
    friend bool PeekData(const CDialogControls&, const std::function<void(CDataExchange&)>&,
                         QString&);
    CDataExchange(const CDialogControls& controls, QWidget* pOwner, bool bSaveAndValidate,
                  bool bStore, bool bQuiet, QString* pstrRefusal = nullptr);

    QWidget* Control(int nId) const;

    const CDialogControls& m_controls;
    QWidget* m_pOwner;
    // Towards the data: false while the controls are only read and checked, true
    // while the fields are stored.
    const bool m_bStore;
    // A refused text is not shown to the user.
    const bool m_bQuiet;
    // Where the message of a refused text goes while it is not shown, or nullptr.
    QString* m_pstrRefusal;
};

// Runs fnExchange over the controls in one direction. Towards the data it returns
// false, having told the user why in a message box owned by pOwner (unless bQuiet),
// when a control holds what its field cannot take; the fields are then unchanged.
bool ExchangeData(const CDialogControls& controls, QWidget* pOwner, bool bSaveAndValidate,
                  const std::function<void(CDataExchange&)>& fnExchange, bool bQuiet = false);

// Controls into fields as ExchangeData does, but without a word to the user and
// without moving the focus: when a control holds what its field cannot take, the
// fields are unchanged, strRefusal gets the message a box would have shown and the
// result is false. For windows that follow what is being typed.
bool PeekData(const CDialogControls& controls,
              const std::function<void(CDataExchange&)>& fnExchange, QString& strRefusal);
