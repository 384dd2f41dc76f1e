object frPasswForm: TfrPasswForm
  Left = 200
  Top = 108
  BorderStyle = bsDialog
  Caption = 'Password'
  ClientHeight = 96
  ClientWidth = 249
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnCreate = FormCreate
  OnShow = FormShow
  PixelsPerInch = 96
  TextHeight = 13
  object L1: TLabel
    Left = 8
    Top = 8
    Width = 233
    Height = 13
    AutoSize = False
    Caption = 'Enter password for opening report'
  end
  object L2: TLabel
    Left = 8
    Top = 8
    Width = 233
    Height = 13
    AutoSize = False
    Caption = 'Retype password for validate'
    Visible = False
  end
  object E1: TEdit
    Left = 8
    Top = 28
    Width = 233
    Height = 21
    PasswordChar = '*'
    TabOrder = 0
  end
  object OK: TButton
    Left = 86
    Top = 62
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 1
  end
  object Cancel: TButton
    Left = 166
    Top = 62
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 2
  end
end
