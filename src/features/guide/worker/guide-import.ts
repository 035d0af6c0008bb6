import { tooManyProgrammes } from '../lib/guide-limits'
import { GuideWriter } from '../lib/guide-writer'
import { ScheduleChunker } from '../lib/schedule-chunker'
import { XmlTextDecoder } from '../lib/xml-text-decoder'
import { XmltvStreamParser } from '../lib/xmltv-parser'

// A body piece is decoded and parsed this much at a time: the web view hands over pieces of up to
// several megabytes, and text that large lives in the engine's large-object space, which only a
// full collection frees, and that every title cut out of it would keep alive.
const PARSED_AT_ONCE = 64 * 1024

/**
 * One guide download's body: decoded, parsed and written as a new generation while it arrives,
 * a bounded number of programmes held at a time; stored (switched to) at the end.
 */
export class GuideImport {
  private readonly writer = new GuideWriter()
  private readonly chunker = new ScheduleChunker((records) => this.writer.write(records))
  private count = 0
  private readonly parser = new XmltvStreamParser((programme) => {
    this.count += 1
    this.chunker.add(programme)
  })
  private readonly decoder: XmlTextDecoder

  constructor(
    contentType: string | null,
    private readonly maxProgrammes: number,
  ) {
    this.decoder = new XmlTextDecoder(contentType)
  }

  /** Resolves once the store has room for more; rejects when the body, a limit or the store failed. */
  pushBytes(bytes: Uint8Array): Promise<void> {
    return this.parse(() => {
      for (let at = 0; at < bytes.length; at += PARSED_AT_ONCE)
        this.parser.write(this.decoder.push(bytes.subarray(at, at + PARSED_AT_ONCE)))
    })
  }

  /** A body that arrived already decoded (through the hosted proxy). */
  pushText(text: string): Promise<void> {
    return this.parse(() => {
      for (let at = 0; at < text.length; at += PARSED_AT_ONCE) this.parser.write(text.slice(at, at + PARSED_AT_ONCE))
    })
  }

  /** Ends the body; throws XmltvError when it was not well-formed. Gives the number of programmes. */
  finish(): number {
    this.guarded(() => {
      this.parser.write(this.decoder.end())
      this.parser.close()
      this.chunker.flush()
    })
    return this.count
  }

  /** Switches the stored guide to this one; false when an import started later was stored first. */
  store(epgUrl: string): Promise<boolean> {
    return this.writer.commit(epgUrl)
  }

  /** Drops the import: the previous guide stays. */
  dispose(): Promise<void> {
    return this.writer.discard()
  }

  private async parse(step: () => void): Promise<void> {
    this.guarded(step)
    await this.writer.caughtUp()
  }

  private guarded(step: () => void): void {
    try {
      step()
      if (this.count > this.maxProgrammes) throw tooManyProgrammes({ programmes: this.maxProgrammes })
    } catch (failure) {
      void this.dispose().catch(() => {})
      throw failure
    }
  }
}
