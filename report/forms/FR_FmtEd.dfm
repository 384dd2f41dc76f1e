object frFmtForm: TfrFmtForm
  Left = 200
  Top = 108
  BorderStyle = bsDialog
  ClientHeight = 217
  ClientWidth = 276
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  Position = poScreenCenter
  OnActivate = FormActivate
  OnCreate = FormCreate
  OnDeactivate = FormDeactivate
  PixelsPerInch = 96
  TextHeight = 13
  object CatLB: TListBox
    Left = 8
    Top = 8
    Width = 93
    Height = 109
    ItemHeight = 13
    TabOrder = 0
    OnClick = CatLBClick
  end
  object TypeLB: TListBox
    Left = 108
    Top = 8
    Width = 161
    Height = 109
    ItemHeight = 13
    TabOrder = 1
    OnClick = TypeLBClick
  end
  object Label1: TLabel
    Left = 8
    Top = 128
    Width = 100
    Height = 13
  end
  object DecEdit: TEdit
    Left = 112
    Top = 124
    Width = 41
    Height = 21
    TabOrder = 2
    Text = '0'
  end
  object Label2: TLabel
    Left = 160
    Top = 128
    Width = 60
    Height = 13
  end
  object SplEdit: TEdit
    Left = 228
    Top = 124
    Width = 41
    Height = 21
    MaxLength = 1
    TabOrder = 3
    OnEnter = SplEditEnter
  end
  object Label3: TLabel
    Left = 8
    Top = 156
    Width = 100
    Height = 13
  end
  object FormatEdit: TEdit
    Left = 112
    Top = 152
    Width = 157
    Height = 21
    TabOrder = 4
  end
  object Button1: TButton
    Left = 112
    Top = 184
    Width = 75
    Height = 25
    Caption = 'OK'
    Default = True
    ModalResult = 1
    TabOrder = 5
  end
  object Button2: TButton
    Left = 194
    Top = 184
    Width = 75
    Height = 25
    Cancel = True
    Caption = 'Cancel'
    ModalResult = 2
    TabOrder = 6
  end
end
