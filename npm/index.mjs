import corvalen from './index.cjs';

export const { convert, convertStream, convertFile, convertMail, formats, CorvalenError } = corvalen;
export default corvalen;
