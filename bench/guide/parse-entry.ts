// What the parse benchmark runs in each engine: the guide's decoder and XMLTV reader.
export { XmlTextDecoder, XmlUtf8Decoder } from '@/features/guide/lib/xml-text-decoder'
export { XmltvStreamParser } from '@/features/guide/lib/xmltv-parser'
