import type { GuideBody } from '../lib/guide-body'
import { tooLarge, tooManyProgrammes } from '../lib/guide-limits'
import type { GuideSink } from '../lib/guide-writer'
import { ScheduleChunker } from '../lib/schedule-chunker'
import { XmlUtf8Decoder } from '../lib/xml-text-decoder'
import { XmltvStreamParser } from '../lib/xmltv-parser'
import type { GuideBodyReader } from './guide-body-client'
import { ignoreFailure } from '@/lib/ignore-failure'

// A body piece is parsed this much at a time: the web view hands over pieces of up to several
// megabytes, and a piece that large (or its text, for a guide not in UTF-8) lives in the engine's
// large-object space, which only a full collection frees.
const PARSED_AT_ONCE = 64 * 1024

// A parsed piece's memory goes at once, not at the worker's next collection, by which time several
// pieces of a few megabytes would have piled up. Only a piece that is the whole of its buffer.
function release(bytes: Uint8Array): void {
  const { buffer } = bytes
  if (buffer instanceof ArrayBuffer && bytes.byteOffset === 0 && bytes.byteLength === buffer.byteLength)
    buffer.transfer(0)
}

/**
 * One guide download's body: read, decoded, parsed and written as a new generation while it
 * arrives, a bounded number of programmes held at a time; stored (switched to) at the end.
 */
export class GuideImport {
  private readonly chunker = new ScheduleChunker((groups) => this.writer.write(groups))
  private count = 0
  private readonly parser = new XmltvStreamParser((programme) => {
    this.count += 1
    this.chunker.add(programme)
  })
  private reader: Pick<ReadableStreamDefaultReader<Uint8Array>, 'read' | 'cancel'> | undefined
  private disposed = false

  constructor(
    private readonly maxProgrammes: number,
    private readonly writer: GuideSink,
    // Reads a body at its address (the guide worker's, loaded ahead); a streamed body needs none.
    private readonly bodyReader?: GuideBodyReader,
  ) {}

  /**
   * Reads the whole body, up to `maxBytes`, and parses it, the reading paced by the writes. Gives
   * the number of programmes; rejects when the body could not be read, went past a limit or was
   * not a well-formed guide (XmltvError), or the store failed.
   */
  async parse(body: GuideBody, maxBytes: number): Promise<number> {
    if ('text' in body) {
      if (body.text.length > maxBytes) this.fail(tooLarge({ bytes: maxBytes }))
      for (let at = 0; at < body.text.length; at += PARSED_AT_ONCE)
        await this.parsed(() => this.parser.write(body.text.slice(at, at + PARSED_AT_ONCE)))
      return this.finish(() => {})
    }
    const decoder = new XmlUtf8Decoder(body.contentType)
    // A body at its address is read in a worker of its own, ahead of the parse.
    this.reader = 'address' in body ? this.bodyReader?.open(body.address) : body.stream?.getReader()
    // Ended before the body was read.
    if (this.disposed) void ignoreFailure(this.reader?.cancel(), 'cleanup')
    let received = 0
    const read = () => {
      const piece = this.reader?.read()
      // Awaited below, or left once the import failed.
      void ignoreFailure(piece, 'shown elsewhere')
      return piece
    }
    // The next piece is asked for before this one parses: it travels meanwhile.
    let next = read()
    for (;;) {
      const piece = await next?.catch((failure: unknown) => this.fail(failure))
      if (!piece || piece.done) return this.finish(() => this.parser.writeUtf8(decoder.end()))
      next = read()
      const bytes = piece.value
      received += bytes.byteLength
      if (received > maxBytes) this.fail(tooLarge({ bytes: maxBytes }))
      await this.parsed(() => {
        for (let at = 0; at < bytes.length; at += PARSED_AT_ONCE)
          this.parser.writeUtf8(decoder.push(bytes.subarray(at, at + PARSED_AT_ONCE)))
        release(bytes)
      })
    }
  }

  /** Switches the stored guide to this one; false when an import started later was stored first. */
  store(epgUrl: string): Promise<boolean> {
    return this.writer.commit(epgUrl)
  }

  /** Drops the import and ends the body's transfer: the previous guide stays. Resolves once both are done. */
  async dispose(): Promise<void> {
    this.disposed = true
    await Promise.all([ignoreFailure(this.reader?.cancel(), 'cleanup'), this.writer.discard()])
  }

  /** Ends the body after `rest` writes what is still held; throws XmltvError when it was not well-formed. */
  private finish(rest: () => void): number {
    this.guarded(() => {
      rest()
      this.parser.close()
      this.chunker.flush()
    })
    return this.count
  }

  private async parsed(step: () => void): Promise<void> {
    this.guarded(step)
    await this.writer.caughtUp().catch((failure: unknown) => this.fail(failure))
  }

  private guarded(step: () => void): void {
    try {
      step()
    } catch (failure) {
      this.fail(failure)
    }
    if (this.count > this.maxProgrammes) this.fail(tooManyProgrammes({ programmes: this.maxProgrammes }))
  }

  private fail(failure: unknown): never {
    void ignoreFailure(this.dispose(), 'cleanup')
    throw failure
  }
}
