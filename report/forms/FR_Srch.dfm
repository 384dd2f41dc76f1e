object frPreviewSearchForm: TfrPreviewSearchForm
  Left = 200
  Top = 108
  ActiveControl = Edit1
  BorderStyle = bsDialog
  Caption = 'Find text'
  ClientHeight = 157
  ClientWidth = 346
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnActivate = FormActivate
  OnCreate = FormCreate
  PixelsPerInch = 96
  TextHeight = 13
  object Label1: TLabel
    Left = 8
    Top = 12
    Width = 63
    Height = 13
    Caption = 'Text to &find'
  end
  object Edit1: TEdit
    Left = 84
    Top = 8
    Width = 253
    Height = 21
    TabOrder = 0
  end
  object GroupBox1: TGroupBox
    Left = 8
    Top = 40
    Width = 161
    Height = 73
    Caption = 'Options'
    TabOrder = 1
    object CB1: TCheckBox
      Left = 8
      Top = 20
      Width = 145
      Height = 17
      Caption = '&Case sensitive'
      TabOrder = 0
    end
  end
  object GroupBox2: TGroupBox
    Left = 176
    Top = 40
    Width = 161
    Height = 73
    Caption = 'Origin'
    TabOrder = 2
    object RB1: TRadioButton
      Left = 8
      Top = 20
      Width = 145
      Height = 17
      Caption = '&1st page'
      Checked = True
      TabOrder = 0
      TabStop = True
    end
    object RB2: TRadioButton
      Left = 8
      Top = 44
      Width = 145
      Height = 17
      Caption = 'Current &page'
      TabOrder = 1
    end
  end
  object Button1: TButton
    Left = 182
    Top = 124
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 3
  end
  object Button2: TButton
    Left = 262
    Top = 124
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 4
  end
end
