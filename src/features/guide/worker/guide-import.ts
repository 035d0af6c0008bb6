import { saveProgrammes } from '../lib/epg-db'
import { ProgrammeColumns } from '../lib/programme-columns'
import { XmlTextDecoder } from '../lib/xml-text-decoder'
import { XmltvStreamParser } from '../lib/xmltv-parser'

/** One guide download's body: decoded and parsed as it arrives, stored whole once it all parsed. */
export class GuideImport {
  private readonly programmes = new ProgrammeColumns()
  private readonly parser = new XmltvStreamParser((programme) => this.programmes.push(programme))
  private readonly decoder: XmlTextDecoder

  constructor(contentType: string | null) {
    this.decoder = new XmlTextDecoder(contentType)
  }

  pushBytes(bytes: Uint8Array): void {
    this.parser.write(this.decoder.push(bytes))
  }

  /** A body that arrived already decoded (through the hosted proxy). */
  pushText(text: string): void {
    this.parser.write(text)
  }

  /** Ends the body; throws XmltvError when it was not well-formed. Gives the number of programmes. */
  finish(): number {
    this.parser.write(this.decoder.end())
    this.parser.close()
    return this.programmes.length
  }

  store(epgUrl: string): Promise<void> {
    return saveProgrammes(epgUrl, this.programmes)
  }
}
