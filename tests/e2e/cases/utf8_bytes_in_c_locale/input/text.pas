program Text;
{ Grüße: üüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüüü }
{ 漢字かなカナ한국어 漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字漢字 }
{ ééééééééééééééééééééééééééééééééééééééééééééééééééäöü }
	漢字	after wide	ü	end
const Greeting = 'Grüß Gott, 世界';
begin end.
