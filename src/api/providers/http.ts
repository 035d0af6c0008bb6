import * as shell from '@shell/http'
import type { BodyAddress, ResponseWithoutBody } from '@shell/http'

export type { BodyAddress }

/** The fetch the provider clients use: the shell's, or one a test puts in its place. */
export type HttpFetch = (url: string, init: RequestInit) => Promise<Response>

let replacement: HttpFetch | undefined

export function setHttpFetch(fetch: HttpFetch | undefined): void {
  replacement = fetch
}

export async function httpFetch(url: string, init: RequestInit): Promise<Response> {
  return replacement ? replacement(url, init) : shell.fetch(url, init)
}

/**
 * The shell's answer with its body left at its address, for the catalogue worker to read; undefined
 * (at once) when a test's fetch stands in for the shell's: the caller reads the body itself then.
 */
export function httpFetchHead(url: string, init: RequestInit): Promise<ResponseWithoutBody> | undefined {
  if (replacement) return undefined
  return shell.fetchHead(url, init)
}

/** Ends the transfer of a body left at its address that nobody will read. */
export async function dropBody(body: BodyAddress | null): Promise<void> {
  if (body !== null) shell.dropBody(body)
}

/**
 * The body left at its address, read with the caller's own fetch() (a worker's): see the shell's
 * readBody. The signal's abort ends the transfer, also while the body is being opened.
 */
export async function readBodyAt(body: BodyAddress, signal?: AbortSignal): Promise<ReadableStream<Uint8Array>> {
  return shell.readBody(body, signal)
}
