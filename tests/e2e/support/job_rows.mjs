// The rows of the Recordings and Downloads screens, and the folders their files go to.
import { readdirSync } from 'node:fs'
import { join } from 'node:path'
import { identifier } from './paths.mjs'
import { ui } from './ui_driver.mjs'

/** A job's row by the name it shows. */
export const jobRow = (name) => `//li[.//span[normalize-space(.)="${name}"]]`
/** The status line under the row's name. */
export const jobStatus = (name) => `${jobRow(name)}//span[normalize-space(.)="${name}"]/following-sibling::span[1]`
/** One of the row's buttons: "Play", "Delete", "Stop", "Cancel download of". */
export const jobAction = (text, name) => ui.button(`${text} ${name}`)

/** The program's recordings or downloads folder under its XDG_DATA_HOME. */
export const jobFolder = (dataHome, kind) => join(dataHome, identifier, kind)
/** The names of the files in it, in order. */
export const jobFiles = (dataHome, kind) => readdirSync(jobFolder(dataHome, kind)).sort()

/** Deletes the row's job from its screen; the row goes. */
export async function deleteJob(d, name) {
  await d.click(jobAction('Delete', name))
  await d.waitGone(jobRow(name))
}
