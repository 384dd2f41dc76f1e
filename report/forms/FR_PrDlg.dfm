object frPrintForm: TfrPrintForm
  Left = 200
  Top = 108
  ActiveControl = E1
  BorderStyle = bsDialog
  Caption = 'Print'
  ClientHeight = 226
  ClientWidth = 485
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnCreate = FormCreate
  OnDeactivate = FormDeactivate
  PixelsPerInch = 96
  TextHeight = 13
  object GroupBox1: TGroupBox
    Left = 8
    Top = 4
    Width = 469
    Height = 57
    Caption = 'Printer'
    TabOrder = 0
    object Label4: TLabel
      Left = 12
      Top = 24
      Width = 31
      Height = 13
      Caption = '&Name:'
    end
    object CB1: TComboBox
      Left = 56
      Top = 20
      Width = 313
      Height = 22
      Style = csOwnerDrawFixed
      ItemHeight = 16
      TabOrder = 0
      OnClick = CB1Click
      OnDrawItem = CB1DrawItem
    end
    object PropButton: TButton
      Left = 380
      Top = 19
      Width = 81
      Height = 25
      Caption = 'Properties'
      TabOrder = 1
      OnClick = PropButtonClick
    end
  end
  object GroupBox2: TGroupBox
    Left = 8
    Top = 64
    Width = 257
    Height = 121
    Caption = 'Page range'
    TabOrder = 1
    object RB1: TRadioButton
      Left = 8
      Top = 20
      Width = 157
      Height = 17
      Caption = '&All'
      Checked = True
      TabOrder = 0
      TabStop = True
    end
    object RB2: TRadioButton
      Left = 8
      Top = 40
      Width = 157
      Height = 17
      Caption = 'Current pa&ge'
      TabOrder = 1
    end
    object RB3: TRadioButton
      Left = 8
      Top = 60
      Width = 65
      Height = 17
      Caption = '&Pages:'
      TabOrder = 2
      OnClick = RB3Click
    end
    object E2: TEdit
      Left = 76
      Top = 58
      Width = 173
      Height = 21
      TabOrder = 3
      OnClick = E2Click
      OnEnter = E2Click
    end
    object Label2: TLabel
      Left = 8
      Top = 84
      Width = 241
      Height = 29
      AutoSize = False
      Caption = 'Enter page numbers and/or page ranges, separated by commas. For example, 1,3,5-12'
      WordWrap = True
    end
  end
  object GroupBox3: TGroupBox
    Left = 272
    Top = 64
    Width = 205
    Height = 121
    Caption = 'Copies'
    TabOrder = 2
    object Label1: TLabel
      Left = 8
      Top = 24
      Width = 93
      Height = 13
      Caption = 'Number of &copies:'
    end
    object E1: TEdit
      Left = 112
      Top = 20
      Width = 65
      Height = 21
      TabOrder = 0
      Text = '1'
    end
    object frSpeedButton1: TfrSpeedButton
      Left = 178
      Top = 20
      Width = 17
      Height = 8
      OnClick = frSpeedButton1Click
    end
    object frSpeedButton2: TfrSpeedButton
      Left = 178
      Top = 30
      Width = 17
      Height = 8
      OnClick = frSpeedButton2Click
    end
    object CollateCB: TCheckBox
      Left = 112
      Top = 60
      Width = 17
      Height = 17
      Checked = True
      State = cbChecked
      TabOrder = 1
      OnClick = CollateCBClick
    end
    object Label3: TLabel
      Left = 132
      Top = 62
      Width = 37
      Height = 13
      Caption = 'Co&llate'
      OnClick = Label3Click
      OnDblClick = Label3Click
    end
    object PB1: TPaintBox
      Left = 8
      Top = 56
      Width = 92
      Height = 53
      OnPaint = PB1Paint
    end
  end
  object Label5: TLabel
    Left = 12
    Top = 200
    Width = 24
    Height = 13
    Caption = 'P&rint'
  end
  object CB2: TComboBox
    Left = 48
    Top = 196
    Width = 145
    Height = 21
    Style = csDropDownList
    TabOrder = 3
  end
  object Button1: TButton
    Left = 320
    Top = 194
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 4
  end
  object Button2: TButton
    Left = 402
    Top = 194
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 5
  end
  object Image1: TImage
    Left = 240
    Top = 196
    Width = 18
    Height = 16
    Visible = False
  end
  object CollateImg: TImage
    Left = 260
    Top = 196
    Width = 74
    Height = 53
    Visible = False
  end
  object NonCollateImg: TImage
    Left = 280
    Top = 196
    Width = 92
    Height = 40
    Visible = False
  end
end
