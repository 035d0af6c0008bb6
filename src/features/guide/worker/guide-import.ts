import { GuideWriter } from '../lib/epg-db'
import type { EpgProgramme } from '../lib/epg-programme'
import { XmlTextDecoder } from '../lib/xml-text-decoder'
import { XmltvStreamParser } from '../lib/xmltv-parser'

// Programmes held before the database is touched: a guide this small is stored in one go at the
// end, without holding a transaction open through its download; a larger one is written as it parses.
const WRITE_AS_PARSED_FROM = 20_000

/** One guide download's body: decoded, parsed and handed to the store as it arrives; committed at the end. */
export class GuideImport {
  private held: EpgProgramme[] = []
  private writer: GuideWriter | undefined
  private count = 0
  private readonly parser = new XmltvStreamParser((programme) => {
    this.count += 1
    if (this.writer) this.writer.write(programme)
    else this.held.push(programme)
  })
  private readonly decoder: XmlTextDecoder

  constructor(contentType: string | null) {
    this.decoder = new XmlTextDecoder(contentType)
  }

  /** Resolves once the store has room for more; rejects when the body or the store failed. */
  pushBytes(bytes: Uint8Array): Promise<void> {
    return this.parse(() => this.parser.write(this.decoder.push(bytes)))
  }

  /** A body that arrived already decoded (through the hosted proxy). */
  pushText(text: string): Promise<void> {
    return this.parse(() => this.parser.write(text))
  }

  /** Ends the body; throws XmltvError when it was not well-formed. Gives the number of programmes. */
  finish(): number {
    this.guarded(() => {
      this.parser.write(this.decoder.end())
      this.parser.close()
    })
    return this.count
  }

  /** Commits the guide; nothing of it is stored when that fails. */
  store(epgUrl: string): Promise<void> {
    return this.startWriter().commit(epgUrl)
  }

  /** Drops the import: the previous guide stays. */
  dispose(): void {
    this.writer?.abort()
  }

  private async parse(step: () => void): Promise<void> {
    this.guarded(step)
    if (!this.writer && this.held.length >= WRITE_AS_PARSED_FROM) this.startWriter()
    await this.writer?.caughtUp()
  }

  private guarded(step: () => void): void {
    try {
      step()
    } catch (failure) {
      this.dispose()
      throw failure
    }
  }

  private startWriter(): GuideWriter {
    if (this.writer) return this.writer
    this.writer = new GuideWriter()
    for (const programme of this.held) this.writer.write(programme)
    this.held = []
    return this.writer
  }
}
